// Makes Direct3D known to DirectDraw (ddraw/direct3d_factory.h). Every host's entry point calls it
// before the program runs, so that a program linked against a host's library gets Direct3D
// without anything compiled into it; d3d/registration/register_direct3d.cpp calls it before main
// for the executables that link kestrova_d3d without a host (the tests). Calling it again does no
// harm.
#pragma once

namespace kestrova::d3d {

void registerWithDirectDraw();

}  // namespace kestrova::d3d

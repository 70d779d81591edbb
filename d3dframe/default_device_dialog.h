// The device-change dialog's template for an application whose resources have none
// (DialogChangeDevice): the controls of d3ddialog.cpp by their numbers, laid out as a template in
// memory for DialogBoxIndirectParamA, so it is the same on every platform the framework runs on.
#pragma once

#include <windows.h>

const DLGTEMPLATE* defaultDeviceDialog();

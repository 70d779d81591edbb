// Vector operations for the demo's camera: a D3DVECTOR from its components, dot product and
// squared length.
//
// Plain functions over their arguments; no state, no allocation. The look-at matrix built from them
// is DemoApp::buildLookAtMatrix (look_at_matrix.cpp). Cross products and normalisation are not
// offered here: the one place that needs them writes them out where they are used.
#pragma once

#include <d3d.h>

D3DVECTOR vector(float x, float y, float z);
float dotProduct(const D3DVECTOR& a, const D3DVECTOR& b);
float squaredLength(const D3DVECTOR& v);

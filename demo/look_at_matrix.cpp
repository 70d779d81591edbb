// DemoApp::buildLookAtMatrix: the view matrix of a camera given by its eye, the point it looks at
// and an approximate up direction, in Direct3D's left-handed, row-vector convention.
//
// When the given up direction has (almost) nothing left once its part along the view direction is
// taken away, world y and then world z are tried instead; only non-finite input fails both.
#include <cmath>

#include "demo/demo_app.h"
#include "demo/vector_ops.h"

namespace {

// Lengths below this count as zero; held as a single-precision constant.
constexpr float kEpsilon = 1e-6f;

// `v` with its part along the unit vector `dir` removed.
D3DVECTOR withoutComponentAlong(const D3DVECTOR& v, const D3DVECTOR& dir) {
  float d = dotProduct(v, dir);
  D3DVECTOR r;
  r.x = v.x - d * dir.x;
  r.y = v.y - d * dir.y;
  r.z = v.z - d * dir.z;
  return r;
}

}  // namespace

HRESULT DemoApp::buildLookAtMatrix(D3DMATRIX& out, const D3DVECTOR& eye, const D3DVECTOR& at,
                                   const D3DVECTOR& worldUp) {
  D3DVECTOR view = vector(at.x - eye.x, at.y - eye.y, at.z - eye.z);
  float length = std::sqrt(view.x * view.x + view.y * view.y + view.z * view.z);
  // Written as "not at least" so that a length that is not a number fails too.
  if (!(length >= kEpsilon)) return E_INVALIDARG;
  view.x /= length;
  view.y /= length;
  view.z /= length;

  D3DVECTOR up = withoutComponentAlong(worldUp, view);
  length = std::sqrt(squaredLength(up));
  if (!(length >= kEpsilon)) {
    up = withoutComponentAlong(vector(0.0f, 1.0f, 0.0f), view);
    length = std::sqrt(squaredLength(up));
    if (!(length >= kEpsilon)) {
      up = withoutComponentAlong(vector(0.0f, 0.0f, 1.0f), view);
      length = std::sqrt(squaredLength(up));
      if (!(length >= kEpsilon)) return E_INVALIDARG;
    }
  }
  up.x /= length;
  up.y /= length;
  up.z /= length;

  // up and view are unit length and at right angles, so their cross product needs no rescaling.
  D3DVECTOR right = vector(up.y * view.z - up.z * view.y, up.z * view.x - up.x * view.z,
                           up.x * view.y - up.y * view.x);

  out._11 = right.x;
  out._12 = up.x;
  out._13 = view.x;
  out._14 = 0.0f;
  out._21 = right.y;
  out._22 = up.y;
  out._23 = view.y;
  out._24 = 0.0f;
  out._31 = right.z;
  out._32 = up.z;
  out._33 = view.z;
  out._34 = 0.0f;
  out._41 = -dotProduct(eye, right);
  out._42 = -dotProduct(eye, up);
  out._43 = -dotProduct(eye, view);
  out._44 = 1.0f;
  return S_OK;
}

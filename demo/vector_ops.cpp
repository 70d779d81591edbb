// Dot product and squared length, computed in single precision.
#include "vector_ops.h"

float dotProduct(const D3DVECTOR& a, const D3DVECTOR& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

float squaredLength(const D3DVECTOR& v) {
  return v.x * v.x + v.y * v.y + v.z * v.z;
}

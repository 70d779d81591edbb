// A vector from its components; dot product and squared length, computed in single precision.
#include "vector_ops.h"

D3DVECTOR vector(float x, float y, float z) {
  D3DVECTOR v;
  v.x = x;
  v.y = y;
  v.z = z;
  return v;
}

float dotProduct(const D3DVECTOR& a, const D3DVECTOR& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

float squaredLength(const D3DVECTOR& v) {
  return v.x * v.x + v.y * v.y + v.z * v.z;
}

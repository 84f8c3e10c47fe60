// Transition pass: pixelation in square blocks (DS_LEVEL blocks across the
// width, 2048 and above passes every texel through) and then a bloom that
// blurs and washes towards white (BLOOM 0 none, 1 white).
uniform float DS_LEVEL;
uniform float BLOOM;

vec4 pick(sampler2D tex, ivec2 size, vec2 p) {
  ivec2 at;
  if (DS_LEVEL >= 2048.0) {
    at = ivec2(floor(p));
  } else {
    float side = float(size.x) / max(DS_LEVEL, 1.0);
    vec2 centre = (floor(p / side) + 0.5) * side;
    at = ivec2(floor(centre));
  }
  return texelFetch(tex, clamp(at, ivec2(0), size - 1), 0);
}

vec4 effect(vec4 color, sampler2D tex, vec2 uv, vec2 pixel) {
  ivec2 size = textureSize(tex, 0);
  vec2 p = uv * vec2(size);
  vec4 c = pick(tex, size, p);
  if (BLOOM <= 0.0) return c;
  // Up to three virtual pixels of blur (the picture is 144 virtual pixels high).
  float radius = BLOOM * 3.0 * max(1.0, floor(float(size.y) / 144.0));
  vec4 sum = vec4(0.0);
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      sum += pick(tex, size, p + vec2(dx, dy) * radius * 0.5);
    }
  }
  vec4 blurred = sum / 25.0;
  return mix(blurred, vec4(1.0), clamp(BLOOM, 0.0, 1.0));
}

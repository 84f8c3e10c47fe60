// The screen's canvas into the window in one pass.
//
// Palette: the screen is drawn in greys; each pixel's grey (its red channel)
// picks a row of the palette's column 0, keeping the pixel's alpha. Inside
// the glitch zones the colour mixes towards the zone's colour.
//
// Transition: pixelation in square blocks (DS_LEVEL blocks across the width,
// 2048 and above passes every texel through) and then a bloom that blurs and
// washes towards white (BLOOM 0 none, 1 white). Both read the recoloured
// picture, texel by texel.
uniform sampler2D COLOR_PALETTE;
uniform float GLITCH;
uniform sampler2D GLITCHZONES;
uniform float DS_LEVEL;
uniform float BLOOM;

// The recoloured texel at `at`. A colour between two palette entries (a
// zone's mix, a part-transparent pixel) is rounded to 8 bits a channel as a
// stored picture would be, so the blur averages what it always has.
vec4 recoloured(sampler2D tex, ivec2 at) {
  vec4 c = texelFetch(tex, at, 0);
  float g = clamp(c.r, 0.0, 1.0);
  int row = int(floor(g * 127.0 + 0.5));
  vec3 mapped = texelFetch(COLOR_PALETTE, ivec2(0, row), 0).rgb;
  bool between = c.a < 1.0;
  if (GLITCH > 0.0) {
    // The ground colour is black; every zone colour has a bright channel.
    vec3 zone = texelFetch(GLITCHZONES, clamp(at, ivec2(0), textureSize(GLITCHZONES, 0) - 1), 0).rgb;
    if (max(zone.r, max(zone.g, zone.b)) > 0.15) {
      mapped = mix(mapped, zone, GLITCH);
      between = true;
    }
  }
  // Premultiplied, so that nothing drawn shows as black in the window.
  vec4 out_ = vec4(mapped * c.a, c.a);
  if (between && BLOOM > 0.0) out_ = roundEven(out_ * 255.0) * (1.0 / 255.0);
  return out_;
}

vec4 pick(sampler2D tex, ivec2 size, vec2 p) {
  ivec2 at;
  if (DS_LEVEL >= 2048.0) {
    at = ivec2(floor(p));
  } else {
    float side = float(size.x) / max(DS_LEVEL, 1.0);
    vec2 centre = (floor(p / side) + 0.5) * side;
    at = ivec2(floor(centre));
  }
  return recoloured(tex, clamp(at, ivec2(0), size - 1));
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

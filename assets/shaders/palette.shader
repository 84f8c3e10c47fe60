// Palette pass: the screen is drawn in greys; each pixel's grey (its red
// channel) picks a row of the palette's column 0, keeping the pixel's alpha.
// Inside the glitch zones the colour mixes towards the zone's colour.
uniform sampler2D COLOR_PALETTE;
uniform float GLITCH;
uniform sampler2D GLITCHZONES;

vec4 effect(vec4 color, sampler2D tex, vec2 uv, vec2 pixel) {
  ivec2 size = textureSize(tex, 0);
  ivec2 at = clamp(ivec2(floor(uv * vec2(size))), ivec2(0), size - 1);
  vec4 c = texelFetch(tex, at, 0);
  float g = clamp(c.r, 0.0, 1.0);
  int row = int(floor(g * 127.0 + 0.5));
  vec3 mapped = texelFetch(COLOR_PALETTE, ivec2(0, row), 0).rgb;
  if (GLITCH > 0.0) {
    // The ground colour is black; every zone colour has a bright channel.
    vec3 zone = texelFetch(GLITCHZONES, clamp(at, ivec2(0), textureSize(GLITCHZONES, 0) - 1), 0).rgb;
    if (max(zone.r, max(zone.g, zone.b)) > 0.15) mapped = mix(mapped, zone, GLITCH);
  }
  // Premultiplied, so that nothing drawn shows as black in the window.
  return vec4(mapped * c.a, c.a);
}

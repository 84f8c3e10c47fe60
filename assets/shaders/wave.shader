// The victory sign waving in. The sign is drawn into a canvas (premultiplied)
// and the canvas through this shader. Rows of virtual pixels slide sideways
// by whole virtual pixels along a sine of the row and of t; the slide dies
// out and the picture fades in as t reaches 1, where the canvas shows as it is.
uniform vec2 delta; // one virtual pixel in texture units
uniform float t;

vec4 effect(vec4 color, sampler2D tex, vec2 uv, vec2 pixel) {
  float k = clamp(t, 0.0, 1.0);
  float row = floor(uv.y / delta.y);
  float shift = floor((1.0 - k) * 6.0 * sin(row * 0.7 + t * 9.0) + 0.5);
  vec2 at = vec2(uv.x + shift * delta.x, uv.y);
  // All four channels together: the canvas is premultiplied.
  return texture(tex, at) * color * k;
}

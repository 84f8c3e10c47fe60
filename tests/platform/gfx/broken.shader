// A shader with a fault on its third line.
vec4 effect(vec4 color, sampler2D tex, vec2 uv, vec2 pixel) {
  return texture(tex, uv) * colour;
}

// Outlined text. The colours arrive as the bytes of a QRgb word (blue,
// green, red, alpha in memory), so red and blue are swapped back here; the
// alphas are not opacities but the thresholds of the distance image.
attribute highp vec3 gla_vPos;
attribute mediump vec2 gla_vTex;
attribute lowp vec4 gla_vGlyphColor;
attribute lowp vec4 gla_vOutlineColor;
uniform highp mat4 glu_matrix;
varying mediump vec2 vTex;
varying lowp vec4 vGlyph;
varying lowp vec4 vOutline;

void main()
{
   vTex = gla_vTex;
   vGlyph = gla_vGlyphColor.bgra;
   vOutline = gla_vOutlineColor.bgra;
   gl_Position = glu_matrix * vec4(gla_vPos, 1.0);
}

#ifdef GL_ES
precision mediump float;
#endif
// The font image rises towards the inside of the glyphs: at or above the
// glyph threshold the glyph colour, between the outline threshold and the
// glyph threshold the outline colour, below the outline threshold nothing.
// A narrow ramp below each threshold keeps the edges from stair-stepping.
uniform sampler2D glu_samplerTex;
varying mediump vec2 vTex;
varying lowp vec4 vGlyph;
varying lowp vec4 vOutline;

const float ramp = 0.03;

void main()
{
   float d = texture2D(glu_samplerTex, vTex).a;
   float body = smoothstep(vGlyph.a - ramp, vGlyph.a, d);
   float cover = smoothstep(vOutline.a - ramp, vOutline.a, d);
   vec3 rgb = mix(vOutline.rgb, vGlyph.rgb, body);
   gl_FragColor = vec4(rgb, max(cover, body));
}

#ifdef GL_ES
precision mediump float;
#endif
// The terrain's colour texture (RGB565, hill-shaded), opaque.
uniform sampler2D glu_samplerTex;
varying mediump vec2 vTex;

void main()
{
   gl_FragColor = vec4(texture2D(glu_samplerTex, vTex).rgb, 1.0);
}

#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D glu_samplerTex;
varying mediump vec2 vTex;

void main()
{
   gl_FragColor = texture2D(glu_samplerTex, vTex);
}

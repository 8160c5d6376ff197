#ifdef GL_ES
precision mediump float;
#endif
// Weather textures over the map, faded by the layer's opacity.
uniform sampler2D glu_samplerTex;
uniform mediump float glf_alpha;
varying mediump vec2 vTex;

void main()
{
   vec4 c = texture2D(glu_samplerTex, vTex);
   gl_FragColor = vec4(c.rgb, c.a * glf_alpha);
}

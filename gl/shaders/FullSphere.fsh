#ifdef GL_ES
precision mediump float;
#endif
// The elevation colours of the globe's cube map.
uniform samplerCube samTex;
varying highp vec3 vDir;

void main()
{
   gl_FragColor = vec4(textureCube(samTex, vDir).rgb, 1.0);
}

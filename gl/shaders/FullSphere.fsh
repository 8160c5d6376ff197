#ifdef GL_ES
precision mediump float;
#endif
uniform samplerCube samTex;
varying mediump vec3 vDirection;

void main()
{
   gl_FragColor = vec4(textureCube(samTex, vDirection).rgb, 1.0);
}

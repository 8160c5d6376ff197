#ifdef GL_ES
precision mediump float;
#endif
varying lowp vec4 vColor;

void main()
{
   gl_FragColor = vColor;
}

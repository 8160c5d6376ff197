// The camera picture: a unit quad with its texture coordinates.
attribute highp vec3 gla_vPos;
attribute mediump vec2 gla_vTex;
uniform highp mat4 glu_matrix;
varying mediump vec2 vTex;

void main()
{
   vTex = gla_vTex;
   gl_Position = glu_matrix * vec4(gla_vPos, 1.0);
}

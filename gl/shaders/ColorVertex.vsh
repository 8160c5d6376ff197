// Filled areas with one colour per vertex.
attribute highp vec3 gla_vPos;
attribute lowp vec4 gla_vCol2;
uniform highp mat4 glu_matrix;
varying lowp vec4 vColor;

void main()
{
   vColor = gla_vCol2;
   gl_Position = glu_matrix * vec4(gla_vPos, 1.0);
}

// Synthetic-vision terrain: mesh metres in; the colour texture covers the
// 65,536 m square of the mesh (texture row 0 at its south edge).
attribute highp vec3 gla_vPos;
uniform highp mat4 glu_matrix;
varying mediump vec2 vTex;

void main()
{
   vTex = gla_vPos.xz / 65536.0;
   gl_Position = glu_matrix * vec4(gla_vPos, 1.0);
}

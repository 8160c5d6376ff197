// The whole globe: cube points, coloured by the cube map in their direction.
attribute highp vec3 vPos;
attribute highp vec3 vTex;
uniform highp mat4 glu_matrix;
varying highp vec3 vDir;

void main()
{
   vDir = vTex;
   gl_Position = glu_matrix * vec4(normalize(vPos), 1.0);
}

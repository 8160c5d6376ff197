// The globe: cube points pushed out onto the unit sphere, each sampling the
// cube map in its own direction.
attribute highp vec3 vPos;
attribute highp vec3 vTex;
uniform highp mat4 glu_matrix;
varying highp vec3 vDirection;

void main()
{
   vDirection = vTex;
   gl_Position = glu_matrix * vec4(normalize(vPos), 1.0);
}

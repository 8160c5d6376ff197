// The capture buffer as the video source binds it: an EGL image (external
// texture) on the board, defined VIDEO_EXTERNAL; a 2-D texture otherwise.
#ifdef VIDEO_EXTERNAL
#extension GL_OES_EGL_image_external : require
#endif
#ifdef GL_ES
precision mediump float;
#endif
#ifdef VIDEO_EXTERNAL
uniform samplerExternalOES glu_samplerTex;
#else
uniform sampler2D glu_samplerTex;
#endif
varying mediump vec2 vTex;

void main()
{
   gl_FragColor = vec4(texture2D(glu_samplerTex, vTex).rgb, 1.0);
}

/*
 * Puts GL error numbers into words and reaches the GL functions through the context that is
 * current on the calling thread.
 */
#include "gl/GlError.h"

#include "foundation/log/Log.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace opengl {

const char* GetErrorCode(unsigned int error) noexcept
{
   switch (error) {
   case 0: return "No error";
   case 0x0500: return "Invalid enum";
   case 0x0501: return "Invalid value";
   case 0x0502: return "Invalid operation";
   case 0x0505: return "Out of memory";
   default: return "Unknown error";
   }
}

void DumpLastError()
{
   // glGetError also clears the error it returns, so a second call no longer sees it.
   const GLenum error = Gl()->glGetError();
   if (error != 0) {
      TARVO_LOG(gl, "OPENGL Error: {} {}", error, GetErrorCode(error));
   }
}

QOpenGLFunctions* Gl()
{
   // A context must be current on this thread: currentContext() is null otherwise.
   return QOpenGLContext::currentContext()->functions();
}

void SetTextureSampling(unsigned int target, int minFilter, int magFilter)
{
   QOpenGLFunctions* gl = Gl();
   gl->glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minFilter);
   gl->glTexParameteri(target, GL_TEXTURE_MAG_FILTER, magFilter);
   gl->glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
   gl->glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

} // namespace opengl

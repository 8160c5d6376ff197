#pragma once

class QOpenGLFunctions;

namespace opengl {

// A constant text for a GL error number; "Unknown error" for any number
// without its own text.
const char* GetErrorCode(unsigned int error) noexcept;
// Reads one pending GL error and logs it; nothing when there is none.
void DumpLastError();

// The GL functions of the current context (the GL thread's).
QOpenGLFunctions* Gl();

// Filters of the texture bound to `target`, clamped at its edges, as every
// texture of ours is.
void SetTextureSampling(unsigned int target, int minFilter, int magFilter);

} // namespace opengl

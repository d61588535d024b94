// Shader compilation.
#include "game/presentation/render/gl_program.hpp"

#include <stdexcept>
#include <vector>

namespace bramble {

namespace {
// Compiles one shader stage and returns its handle, or throws with the driver's log; build calls
// it for the vertex and fragment stages and links the two into the program that GlProgram owns.
GLuint compile(const char* name, GLenum stage, const char* src, const char* library = nullptr) {
    const GLuint s = glCreateShader(stage);
    // GLSL wants the version directive first, so it leads here and the sources passed in must not
    // carry their own.
    const char* sources[] = {"#version 330 core\n", library != nullptr ? library : "", src};
    glShaderSource(s, 3, sources, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed byte keeps log.data() a terminated string when the driver reports no
        // log.
        std::vector<char> log(static_cast<std::size_t>(std::max(1, len)));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        glDeleteShader(s);
        throw std::runtime_error(std::string("shader ") + name + ": " + log.data());
    }
    return s;
}
} // namespace

GlProgram::~GlProgram() {
    if (id_ != 0) glDeleteProgram(id_);
}

void GlProgram::build(const char* name, const char* vertex, const char* fragment,
                      const char* fragmentLibrary) {
    const GLuint vs = compile(name, GL_VERTEX_SHADER, vertex);
    const GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragment, fragmentLibrary);
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; GL frees it together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(std::max(1, len)));
        glGetProgramInfoLog(p, len, nullptr, log.data());
        glDeleteProgram(p);
        throw std::runtime_error(std::string("program ") + name + ": " + log.data());
    }
    // The old program goes only after a successful link, so a failed rebuild leaves the previous
    // one usable.
    if (id_ != 0) glDeleteProgram(id_);
    id_ = p;
}

} // namespace bramble

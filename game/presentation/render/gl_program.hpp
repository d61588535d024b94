// Shader programs: compile, link, and look up uniforms once.
#pragma once

#include "game/presentation/render/gl.hpp"

#include <glm/glm.hpp>
#include <string>

namespace bramble {

class GlProgram {
  public:
    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    // Throws std::runtime_error with the driver's log when a stage fails.
    // `fragmentLibrary`, when given, is placed before the fragment source (shared functions).
    void build(const char* name, const char* vertex, const char* fragment,
               const char* fragmentLibrary = nullptr);
    void use() const { glUseProgram(id_); }
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

    void set(const char* n, float v) const { glUniform1f(uniform(n), v); }
    void set(const char* n, int v) const { glUniform1i(uniform(n), v); }
    void set(const char* n, const glm::vec2& v) const { glUniform2f(uniform(n), v.x, v.y); }
    void set(const char* n, const glm::vec3& v) const { glUniform3f(uniform(n), v.x, v.y, v.z); }
    void set(const char* n, const glm::mat4& m) const {
        glUniformMatrix4fv(uniform(n), 1, GL_FALSE, &m[0][0]);
    }

  private:
    GLuint id_ = 0;
};

} // namespace bramble

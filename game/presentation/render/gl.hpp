// The one place that reaches OpenGL: core profile 3.3 prototypes. Another platform swaps a
// function loader in here.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>

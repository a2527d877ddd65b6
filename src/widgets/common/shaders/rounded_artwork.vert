#version 440

// RoundedArtwork: the picture's texture coordinates as given (they may point into a texture atlas),
// and the position over the box in pixels.

layout(location = 0) in vec4 qt_Vertex;
layout(location = 1) in vec2 qt_MultiTexCoord0;

layout(location = 0) out vec2 texCoord;
layout(location = 1) out vec2 boxPosition;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 boxSize; // in pixels
    vec2 pictureOrigin; // the picture's top left over the box, in pixels (negative where it overflows)
    float radius; // of the corners, in pixels
};

void main()
{
    texCoord = qt_MultiTexCoord0;
    boxPosition = pictureOrigin + qt_Vertex.xy;
    gl_Position = qt_Matrix * qt_Vertex;
}

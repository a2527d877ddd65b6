#version 440

// RoundedArtwork: passes the position over the item (0 to 1) on to the fragment shader.

layout(location = 0) in vec4 qt_Vertex;
layout(location = 1) in vec2 qt_MultiTexCoord0;

layout(location = 0) out vec2 coord;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 itemSize; // in pixels
    float radius; // of the corners, in pixels
    vec4 crop; // the part of the picture shown: x, y, width, height, as fractions of it
};

void main()
{
    coord = qt_MultiTexCoord0;
    gl_Position = qt_Matrix * qt_Vertex;
}

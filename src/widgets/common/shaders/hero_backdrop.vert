#version 440

// HeroBackdrop: the position over the backdrop in pixels.

layout(location = 0) in vec4 qt_Vertex;
layout(location = 1) in vec2 qt_MultiTexCoord0; // given with every vertex, not needed here

layout(location = 0) out vec2 boxPosition;
layout(location = 1) out vec2 pictureCoord;
layout(location = 2) out float along;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 qt_SubRect_source; // where the picture sits in its texture
    vec2 boxSize; // the backdrop, in pixels
    vec2 pictureOrigin; // the picture's top left over the backdrop (negative where it overflows)
    vec2 pictureSize; // the picture scaled to cover the backdrop
    float fade; // how much of the picture and its darkening shows, 0 to 1
};

void main()
{
    boxPosition = qt_Vertex.xy;
    // The picture covers the backdrop: it is read in a straight line between the corners' points,
    // and the gradient's place along the diagonal changes in a straight line too.
    vec2 uv = clamp((boxPosition - pictureOrigin) / pictureSize, 0.0, 1.0);
    pictureCoord = qt_SubRect_source.xy + uv * qt_SubRect_source.zw;
    along = dot(boxPosition, boxSize) / max(dot(boxSize, boxSize), 1.0);
    gl_Position = qt_Matrix * qt_Vertex;
}

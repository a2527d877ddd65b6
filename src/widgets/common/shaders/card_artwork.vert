#version 440

// CardArtwork: the ring around the core, and the position over the card in pixels; the effect
// reaches `margin` past the card on every side, for its glow.
//
// The effect's mesh is one row of four quads (GridMesh 4 by 1). Each quad is laid from a side of
// the effect's outer edge to the same side of the core, so that the four run round the card and the
// core's pixels are never visited: with a software renderer every pixel of a blended quad costs,
// even one that writes nothing. The inner edge stays half a pixel inside the core, so that no pixel
// along it is left to neither pass; the fragment shader leaves what lies within the core alone.

layout(location = 0) in vec4 qt_Vertex; // where the mesh lays the vertex: tells which it is
layout(location = 1) in vec2 qt_MultiTexCoord0; // given with every vertex, not needed here

layout(location = 0) out vec2 boxPosition;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 qt_SubRect_source; // where the picture sits in its texture (the atlas, say)
    vec4 glowColor; // premultiplied
    vec2 boxSize; // the card, in pixels
    vec2 pictureOrigin; // the picture's top left over the card (negative where it overflows)
    vec2 pictureSize; // the picture scaled to cover the card
    float margin;
    float radius; // of the card's corners
    float glowRadius; // how far past the card the glow reaches, at most `margin`
    float spread; // the part of that reach kept at full strength, 0 to 1
    float shade; // the darkness of the shade at the card's foot, 0 to 1
    vec4 bandColor; // premultiplied
    float band; // the title band's height at the card's foot, in pixels
    vec4 core; // left, top, right, bottom over the card of what the core draws instead (none if empty)
};

void main()
{
    vec4 outer = vec4(-vec2(margin), boxSize + vec2(margin));
    // An empty core leaves a ring with no hole: the whole effect.
    vec2 middle = (core.xy + core.zw) * 0.5;
    vec4 inner = vec4(min(core.xy + vec2(0.5), middle), max(core.zw - vec2(0.5), middle));
    // The mesh's top row of vertices is laid on the outer edge, its bottom row on the inner one;
    // its five columns are the corners top left, top right, bottom right, bottom left and top left
    // again.
    vec2 meshSize = max(boxSize + vec2(2.0 * margin), vec2(1.0));
    vec4 edge = qt_Vertex.y < 0.5 * meshSize.y ? outer : inner;
    float corner = mod(floor(qt_Vertex.x / meshSize.x * 4.0 + 0.5), 4.0);
    vec2 position = corner < 0.5 ? edge.xy : corner < 1.5 ? edge.zy : corner < 2.5 ? edge.zw : edge.xw;

    boxPosition = position;
    gl_Position = qt_Matrix * vec4(position + vec2(margin), 0.0, 1.0);
}

#version 440

// CardArtwork's core: what card_artwork.frag draws where the card is whole (clear of its rounded
// corners, so the glow under it is at full strength): the picture, darkened from the middle down
// to `shade` at its foot, under the title band. Without blending it writes a picture without
// transparency as it is, and the pixels it covers need nothing drawn under them.

layout(location = 0) in vec2 boxPosition;
layout(location = 1) in vec2 pictureCoord;

layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 qt_SubRect_source;
    vec4 glowColor;
    vec2 boxSize;
    vec2 pictureOrigin;
    vec2 pictureSize;
    vec2 offset;
    float shade;
    vec4 bandColor;
    float band;
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    vec4 picture = texture(source, pictureCoord);
    float dark = shade * clamp(boxPosition.y / boxSize.y * 2.0 - 1.0, 0.0, 1.0);
    picture = vec4(picture.rgb * (1.0 - dark), picture.a + dark * (1.0 - picture.a));
    if (boxPosition.y >= boxSize.y - band)
        picture = bandColor + picture * (1.0 - bandColor.a);
    fragColor = (picture + glowColor * (1.0 - picture.a)) * qt_Opacity;
}

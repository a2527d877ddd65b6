#version 440

// HeroBackdrop: in one opaque pass, the default background's diagonal gradient (#0A0A0A at the
// top left and bottom right corners, #1A1A1A across the middle), the picture over it at `fade`,
// and over both, also at `fade`, the black that darkens it from 0.7 at the top through 0.8 at 30 %
// and 0.95 at 70 % to 1 at the foot.

layout(location = 0) in vec2 boxPosition;
layout(location = 1) in vec2 pictureCoord;
layout(location = 2) in float along;

layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 qt_SubRect_source;
    vec2 boxSize;
    vec2 pictureOrigin;
    vec2 pictureSize;
    float fade;
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    vec3 base = vec3((10.0 + 16.0 * (1.0 - abs(2.0 * clamp(along, 0.0, 1.0) - 1.0))) / 255.0);

    vec3 colour = base;
    if (fade > 0.0) {
        vec4 picture = texture(source, pictureCoord) * fade;
        colour = picture.rgb + base * (1.0 - picture.a);

        float y = boxPosition.y / max(boxSize.y, 1.0);
        float dark = 0.7 + 0.1 * clamp(y / 0.3, 0.0, 1.0) + 0.15 * clamp((y - 0.3) / 0.4, 0.0, 1.0)
            + 0.05 * clamp((y - 0.7) / 0.3, 0.0, 1.0);
        colour *= 1.0 - dark * fade;
    }
    fragColor = vec4(colour, 1.0) * qt_Opacity;
}

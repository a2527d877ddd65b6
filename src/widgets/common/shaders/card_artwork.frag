#version 440

// CardArtwork: in one pass, what a card draws under its texts: the picture cut to the card's
// rounded corners, darkened from the middle down to `shade` at its foot, under the title band
// (`band` high at the card's foot, of `bandColor`), over the card's glow; except within `core`,
// which card_artwork_core.frag draws.

layout(location = 0) in vec2 boxPosition;

layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 qt_SubRect_source;
    vec4 glowColor;
    vec2 boxSize;
    vec2 pictureOrigin;
    vec2 pictureSize;
    float margin;
    float radius;
    float glowRadius;
    float spread;
    float shade;
    vec4 bandColor;
    float band;
    vec4 core;
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    // The core draws what lies within it, over this.
    if (all(greaterThan(boxPosition, core.xy)) && all(lessThan(boxPosition, core.zw))) {
        fragColor = vec4(0.0);
        return;
    }

    // Distance to the card's rounded edge, negative inside.
    vec2 halfSize = boxSize * 0.5;
    vec2 q = abs(boxPosition - halfSize) - (halfSize - vec2(radius));
    float distance = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    float coverage = clamp(0.5 - distance, 0.0, 1.0);

    float reach = clamp(distance / max(glowRadius, 0.001), 0.0, 1.0);
    float fade = clamp((reach - spread) / max(1.0 - spread, 0.001), 0.0, 1.0);
    float strength = 1.0 - smoothstep(0.0, 1.0, fade);
    vec4 glow = glowColor * (strength * strength);

    vec4 picture = vec4(0.0);
    if (coverage > 0.0) {
        vec2 uv = clamp((boxPosition - pictureOrigin) / pictureSize, 0.0, 1.0);
        picture = texture(source, qt_SubRect_source.xy + uv * qt_SubRect_source.zw);
        // Black from transparent at the middle to `shade` at the foot, laid over the picture.
        float dark = shade * clamp(boxPosition.y / boxSize.y * 2.0 - 1.0, 0.0, 1.0);
        picture = vec4(picture.rgb * (1.0 - dark), picture.a + dark * (1.0 - picture.a));
        if (boxPosition.y >= boxSize.y - band)
            picture = bandColor + picture * (1.0 - bandColor.a);
        picture *= coverage;
    }
    fragColor = (picture + glow * (1.0 - picture.a)) * qt_Opacity;
}

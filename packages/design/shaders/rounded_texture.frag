#version 440
// A texture (or the part of it an image shows) inside a rounded rectangle:
// rounded artwork without an offscreen layer.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 itemSize;
    vec4 sourceRect; // the shown part of the texture: x, y, width, height in 0..1
    float radius;
};
layout(binding = 1) uniform sampler2D source;

float roundedBox(vec2 p, vec2 halfSize, float r)
{
    vec2 q = abs(p) - halfSize + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void main()
{
    vec2 halfSize = itemSize * 0.5;
    float r = min(radius, min(halfSize.x, halfSize.y));
    float d = roundedBox(qt_TexCoord0 * itemSize - halfSize, halfSize, r);
    float coverage = clamp(0.5 - d, 0.0, 1.0);
    fragColor = texture(source, sourceRect.xy + qt_TexCoord0 * sourceRect.zw) * (coverage * qt_Opacity);
}

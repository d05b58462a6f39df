#version 440
// Backdrop blur clipped to a rounded rectangle, under a flat glass colour.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 itemSize;
    vec2 texelStep;   // one source pixel in texture coordinates
    float sigma;      // in source pixels
    float radius;
    vec4 glassColor;  // premultiplied
    float rim;        // strength of the light rim
};
layout(binding = 1) uniform sampler2D source;

float roundedBox(vec2 p, vec2 halfSize, float r)
{
    vec2 q = abs(p) - halfSize + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void main()
{
    vec4 sum = vec4(0.0);
    float total = 0.0;
    float spacing = max(sigma, 0.001) / 2.0;
    for (int x = -4; x <= 4; ++x) {
        for (int y = -4; y <= 4; ++y) {
            float w = exp(-float(x * x + y * y) / 8.0);
            sum += texture(source, qt_TexCoord0 + vec2(float(x), float(y)) * spacing * texelStep) * w;
            total += w;
        }
    }
    vec4 blurred = sigma > 0.0 ? sum / total : texture(source, qt_TexCoord0);
    vec2 p = qt_TexCoord0 * itemSize - itemSize * 0.5;
    float r = min(radius, min(itemSize.x, itemSize.y) * 0.5);
    float d = roundedBox(p, itemSize * 0.5, r);
    float mask = clamp(0.5 - d, 0.0, 1.0);
    vec4 color = glassColor + blurred * (1.0 - glassColor.a);
    float edge = clamp(1.0 - abs(d + 1.0), 0.0, 1.0) * rim * (1.0 - qt_TexCoord0.y * 0.8);
    color += vec4(edge) * (1.0 - color.a * 0.5);
    fragColor = color * mask * qt_Opacity;
}

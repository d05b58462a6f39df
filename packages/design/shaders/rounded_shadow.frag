#version 440
// Gaussian-blurred rounded rectangle (box shadows and glows).
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 itemSize;
    vec4 box;        // x, y, width, height of the shape inside the item
    float radius;
    float sigma;
    vec4 color;      // premultiplied
};

float roundedBox(vec2 p, vec2 halfSize, float r)
{
    vec2 q = abs(p) - halfSize + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

float erfApprox(float x)
{
    float s = sign(x);
    float a = abs(x);
    float t = 1.0 / (1.0 + 0.3275911 * a);
    float y = 1.0 - (((((1.061405429 * t - 1.453152027) * t) + 1.421413741) * t - 0.284496736) * t + 0.254829592) * t * exp(-a * a);
    return s * y;
}

void main()
{
    vec2 pos = qt_TexCoord0 * itemSize;
    vec2 halfSize = box.zw * 0.5;
    float r = min(radius, min(halfSize.x, halfSize.y));
    float d = roundedBox(pos - box.xy - halfSize, halfSize, r);
    float a = sigma > 0.0 ? 0.5 * (1.0 - erfApprox(d / (sigma * 1.41421356))) : clamp(0.5 - d, 0.0, 1.0);
    fragColor = color * a * qt_Opacity;
}

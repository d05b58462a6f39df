#version 440
// The shape (alpha) of a source texture, blurred and filled with one colour.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 color;       // premultiplied
    vec4 sourceRect;  // where the source lies in this item, in its 0..1 coordinates
    vec2 texelStep;   // one pixel of this item in its 0..1 coordinates
    float sigma;      // in pixels
};
layout(binding = 1) uniform sampler2D source;

float alphaAt(vec2 uv)
{
    vec2 st = (uv - sourceRect.xy) / sourceRect.zw;
    if (st.x < 0.0 || st.y < 0.0 || st.x > 1.0 || st.y > 1.0)
        return 0.0;
    return texture(source, st).a;
}

void main()
{
    float sum = 0.0;
    float total = 0.0;
    // Taps one sigma apart out to three sigmas; linear filtering fills between.
    for (int x = -3; x <= 3; ++x) {
        for (int y = -3; y <= 3; ++y) {
            float w = exp(-float(x * x + y * y) / 2.0);
            sum += alphaAt(qt_TexCoord0 + vec2(float(x), float(y)) * sigma * texelStep) * w;
            total += w;
        }
    }
    float a = sigma > 0.0 ? sum / total : alphaAt(qt_TexCoord0);
    fragColor = color * a * qt_Opacity;
}

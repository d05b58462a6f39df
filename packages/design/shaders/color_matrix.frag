#version 440
// 4 x 5 colour matrix (vibrance filter) on unpremultiplied colour.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    mat4 colorMatrix;
    vec4 colorOffset; // offsets divided by 255
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec4 c = texture(source, qt_TexCoord0);
    if (c.a > 0.0)
        c.rgb /= c.a;
    vec4 m = clamp(colorMatrix * c + colorOffset, 0.0, 1.0);
    fragColor = vec4(m.rgb * m.a, m.a) * qt_Opacity;
}

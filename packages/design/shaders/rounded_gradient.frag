#version 440
// Rounded rectangle filled with a three-stop gradient along its diagonal,
// from the top-left corner (0) to the bottom-right one (1).
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 itemSize;
    float radius;
    float middle;    // position of the middle stop
    vec4 start;      // colours, premultiplied
    vec4 centre;
    vec4 end;
};

float roundedBox(vec2 p, vec2 halfSize, float r)
{
    vec2 q = abs(p) - halfSize + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void main()
{
    vec2 pos = qt_TexCoord0 * itemSize;
    vec2 halfSize = itemSize * 0.5;
    float r = min(radius, min(halfSize.x, halfSize.y));
    float coverage = clamp(0.5 - roundedBox(pos - halfSize, halfSize, r), 0.0, 1.0);
    float t = clamp(dot(pos, itemSize) / max(dot(itemSize, itemSize), 1.0), 0.0, 1.0);
    vec4 colour = t < middle ? mix(start, centre, t / max(middle, 1e-4))
                             : mix(centre, end, (t - middle) / max(1.0 - middle, 1e-4));
    fragColor = colour * coverage * qt_Opacity;
}

#version 440
// The vertex stage for rounded_gradient.frag drawn by a scene-graph material
// (a ShaderEffect brings its own): the same uniform block, the texture
// coordinate passed through.
layout(location = 0) in vec4 qt_VertexPosition;
layout(location = 1) in vec2 qt_VertexTexCoord;
layout(location = 0) out vec2 qt_TexCoord0;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 itemSize;
    float radius;
    float middle;
    vec4 start;
    vec4 centre;
    vec4 end;
};

out gl_PerVertex { vec4 gl_Position; };

void main()
{
    qt_TexCoord0 = qt_VertexTexCoord;
    gl_Position = qt_Matrix * qt_VertexPosition;
}

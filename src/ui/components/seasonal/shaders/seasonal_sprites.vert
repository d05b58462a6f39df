#version 440

// Sprites of the seasonal overlay: position, atlas coordinate and a
// premultiplied tint per vertex.
layout(location = 0) in vec4 vertexCoord;
layout(location = 1) in vec2 textureCoord;
layout(location = 2) in vec4 vertexColor;

layout(location = 0) out vec2 atlasCoord;
layout(location = 1) out vec4 tint;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
};

out gl_PerVertex { vec4 gl_Position; };

void main()
{
    atlasCoord = textureCoord;
    tint = vertexColor * qt_Opacity;
    gl_Position = qt_Matrix * vertexCoord;
}

#version 440

// Each white atlas pixel multiplied by the sprite's tint, alpha included.
layout(location = 0) in vec2 atlasCoord;
layout(location = 1) in vec4 tint;

layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
};
layout(binding = 1) uniform sampler2D atlas;

void main()
{
    fragColor = texture(atlas, atlasCoord) * tint;
}

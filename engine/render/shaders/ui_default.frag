#version 310 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
out vec4 o_color;
void main() {
    o_color = texture(_MainTex, v_uv) * v_color;
}

#version 310 es
precision mediump float;
in vec2 v_uv;
in vec2 v_uv2;
in vec4 v_color;
in vec3 v_normal;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec3 u_lightDirection;  // the way the light shines
uniform vec4 u_lightColor;      // colour × intensity; black without a light
uniform vec4 u_ambient;
uniform sampler2D u_lightmap;
uniform int u_hasLightmap;
out vec4 o_color;
void main() {
    vec4 albedo = texture(_MainTex, v_uv) * _Color * v_color;
    vec3 light;
    if (u_hasLightmap != 0) {
        // Baked light replaces the realtime light and ambient.
        light = texture(u_lightmap, v_uv2).rgb;
    } else {
        float facing = max(dot(normalize(v_normal), -u_lightDirection), 0.0);
        light = u_ambient.rgb + u_lightColor.rgb * facing;
    }
    o_color = vec4(albedo.rgb * light, albedo.a);
}

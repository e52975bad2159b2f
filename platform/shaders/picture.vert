// One triangle that covers the whole viewport (the picture's rectangle): corners (-1, -1),
// (3, -1) and (-1, 3) from the vertex's number alone, so no vertex data is needed.
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    gl_Position = vec4(corner, 0.0, 1.0);
}

#include <cstdio>
int main() { std::fprintf(stderr, "tamblern: not ready\n"); return 2; }

// Placeholder: the command-line renderer.
int main() { return 0; }

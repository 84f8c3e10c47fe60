// The executable only hands control to the platform loop.
int main() { return 0; }

// The smallest Windows program: version fixtures need headers and resources, no C runtime.
int entry(void) {
    return 0;
}

#include <cstdio>

int main()
{
    std::puts("tarvo-apsim: not built yet");
    return 1;
}

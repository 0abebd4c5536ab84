// events_bench [myEvents|usersList]: both by default.

#include "Benches.h"

#include "kit/RunLoop.h"

#include <cstring>

// Makes this thread the main run loop's before a benchmark waits on it; an argument matching no
// name runs nothing and still returns 0.
int main(int argc, char** argv)
{
    kit::RunLoop::main().adoptCurrentThread();
    const char* which = argc > 1 ? argv[1] : "all";
    if (std::strcmp(which, "all") == 0 || std::strcmp(which, "myEvents") == 0)
        eventsbench::benchMyEvents();
    if (std::strcmp(which, "all") == 0 || std::strcmp(which, "usersList") == 0)
        eventsbench::benchUsersList();
    return 0;
}

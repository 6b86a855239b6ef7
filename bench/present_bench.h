#pragma once

namespace bench {

// The real window's present of an unchanged frame against a full present, under an Xvfb it starts.
void RegisterPresentBenchmarks();

}  // namespace bench

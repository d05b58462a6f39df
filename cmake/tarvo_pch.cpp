// The target that compiles the shared precompiled header; it has no code.

#include <gtest/gtest.h>

#include "platform/sdl/gl_functions.h"

namespace {

// GL_RENDERER as drivers give it: the rasterisers on the processor, whatever wraps them,
// against GPUs whose names share words with them (LLVM, Microsoft, Mesa).
TEST(SoftwareRasteriser, IsToldByTheDriversName) {
    const struct {
        const char* name;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa DRI swrast", true},
        {"Software Rasterizer", true},
        {"GDI Generic", true},
        {"D3D12 (Microsoft Basic Render Driver)", true},
        {"zink (llvmpipe (LLVM 15.0.6, 256 bits))", true},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader "
         "driver)",
         true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"D3D12 (Intel(R) UHD Graphics 630)", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sdl::is_software_rasteriser(c.name), c.software) << c.name;
    EXPECT_TRUE(sdl::is_software_rasteriser(nullptr)) << "a driver that will not say";
}

}  // namespace

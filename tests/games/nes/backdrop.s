; A NES test program: the backdrop colour follows joypad 1 (A red, B green,
; Start blue, Select yellow; black at power-on) and stays when every button
; is released, so a saved state holds it; pulse 1 plays a square tone while
; A is held. Rendering stays off, so the whole picture is the backdrop.

.segment "HEADER"
    .byte "NES", $1A, 2, 1, $00, $00, 0, 0, 0, 0, 0, 0, 0, 0

.segment "ZEROPAGE"
buttons:  .res 1
previous: .res 1
colour:   .res 1

.segment "STARTUP"
reset:
    sei
    cld
    ldx #$FF
    txs
    lda #0
    sta $2000           ; no NMI
    sta $2001           ; rendering off
    sta $4010
    sta previous
    bit $2002
wait1:
    bit $2002
    bpl wait1
wait2:
    bit $2002
    bpl wait2
    lda #$01
    sta $4015           ; pulse 1 on
    lda #$08
    sta $4001           ; no sweep
    lda #$B0
    sta $4000           ; silent
    lda #$0F
    sta colour          ; black

loop:
vblank:
    bit $2002
    bpl vblank
    ; Read joypad 1: A, B, Select, Start, Up, Down, Left, Right into bits 7..0.
    lda #1
    sta $4016
    lda #0
    sta $4016
    sta buttons
    ldx #8
read:
    lda $4016
    lsr a
    rol buttons
    dex
    bne read

    ldx buttons
    beq paint           ; nothing held: the colour stays
    txa
    and #$10            ; Select
    beq :+
    lda #$28
    jmp chosen
:   txa
    and #$20            ; Start
    beq :+
    lda #$12
    jmp chosen
:   txa
    and #$40            ; B
    beq :+
    lda #$2A
    jmp chosen
:   txa
    and #$80            ; A
    beq :+
    lda #$16
    jmp chosen
:   lda #$0F
chosen:
    sta colour
paint:
    lda $2002
    lda #$3F
    sta $2006
    lda #$00
    sta $2006
    lda colour
    sta $2007
    lda #$00
    sta $2006
    sta $2006

    ; The tone: on while A is held, restarted when A goes down.
    lda buttons
    and #$80
    beq silent
    lda #$BF
    sta $4000
    lda #$FD
    sta $4002
    lda previous
    and #$80
    bne held
    lda #$00
    sta $4003
held:
    jmp done
silent:
    lda #$B0
    sta $4000
done:
    lda buttons
    sta previous
    jmp loop

irq:
nmi:
    rti

.segment "CODE"
.segment "RODATA"
.segment "DATA"
.segment "BSS"
.segment "CHARS"
.segment "VECTORS"
    .word nmi, reset, irq
